# Start of an unattended evaluation on the host (hosting): the program
# on the company, the clerk, the business evaluations and the evaluation.
QXFWIN /D=%1/F=FIRMA%2
