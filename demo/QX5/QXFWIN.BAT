REM Start of a hosting job on the machine with the spreadsheet program:
REM the data drive and the company, clerk and job call are put in below.
start %1\QX5\qxfwin.exe /D=%1 /F=FIRMA%2
