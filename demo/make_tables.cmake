# Makes the demo company's tables that do not exist yet: the demo's own
# program runs the command texts of make_tables.txt, which create every table
# of the catalogue from its FELD-CHECK structure and build its INDEX-nn files.
#   cmake -DDEMO=<build>/demo -DSCRIPT=<make_tables.txt> [-DGENERATORS=<a.cpp>|<b.h>|...] -P make_tables.cmake
#
# Tables that exist stay, so what was booked in the demo survives a rebuild;
# but when the script, the catalogue or one of the demo generator's C++
# sources (GENERATORS, the files joined by "|") changed since the tables were
# made, they are made again from scratch, since an old table would lack the
# fields, records or layouts the new sources give; the copy of the demo
# without bookings (OHNE_BUCHUNGEN) goes with them and is made afresh by the
# bookings' generator.
set(ENV{QX_DRIVE_Q} ${DEMO})
# The accounting's catalogue entries come from the program's table
# definitions: the demo's qxeval writes them beside QXOPEN.INI, which
# includes them, before the catalogue is read.
execute_process(
  COMMAND ${DEMO}/QX5/qxeval "/TEMP=Q:\\QX5\\TEMP\\" "QxFibuKatalog(\"Q:\\QX5\\FIRMA1\\QXOPEN_FIBU.INI\")"
  WORKING_DIRECTORY ${DEMO}/QX5
  OUTPUT_VARIABLE katalog_out ERROR_VARIABLE katalog_out
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT katalog_out MATCHES "\\.[tT]\\.")
  message(FATAL_ERROR "The accounting's catalogue entries could not be written:\n${katalog_out}")
endif()
file(MD5 ${SCRIPT} script_md5)
file(MD5 ${DEMO}/QX5/FIRMA1/QXOPEN.INI catalogue_md5)
file(MD5 ${DEMO}/QX5/FIRMA1/QXOPEN_FIBU.INI fibu_md5)
# the scripts that turn copies of the company into the exchange's other
# sites (below) count as well
file(MD5 ${CMAKE_CURRENT_LIST_DIR}/make_filiale.txt filiale_md5)
file(MD5 ${CMAKE_CURRENT_LIST_DIR}/make_laptop.txt laptop_md5)
set(sources "${script_md5} ${catalogue_md5} ${fibu_md5} ${filiale_md5} ${laptop_md5}")
# The demo's records, masks, lists and bookings are written by the program's
# own generator functions: a changed source of theirs makes the tables again
# too (a source that went away changes the line as well).
if(DEFINED GENERATORS)
  string(REPLACE "|" ";" generators "${GENERATORS}")
  foreach(g IN LISTS generators)
    if(EXISTS ${g})
      file(MD5 ${g} g_md5)
      string(APPEND sources " ${g_md5}")
    else()
      string(APPEND sources " -")
    endif()
  endforeach()
endif()
set(stamp ${DEMO}/make_tables.sources)
set(made "")
if(EXISTS ${stamp})
  file(READ ${stamp} made)
endif()
if(NOT made STREQUAL sources)
  file(GLOB_RECURSE old_tables ${DEMO}/QX5/FIRMA1/*.DBF ${DEMO}/QX5/FIRMA1/*.NTX ${DEMO}/QX5/FIRMA1/*.DBT
       ${DEMO}/QX5/FIRMA1/*.FPT ${DEMO}/QX5/FIRMA2/*)
  # the branch site of the exchange is a copy of the company's tables
  file(REMOVE_RECURSE ${DEMO}/QX5/FILIALE1 ${DEMO}/QX5/LAPTOP0 ${DEMO}/QX5/FILTRANS)
  # the connect clients' folders (their definition tables) go with the
  # client table they belong to
  file(REMOVE_RECURSE ${DEMO}/QX5/CONNECT)
  # The tables shared by the companies (the company table, the bank
  # accounts of all companies' statements) lie in the main data folder,
  # beside the companies.
  file(GLOB shared_tables ${DEMO}/QX5/*.DBF ${DEMO}/QX5/*.NTX ${DEMO}/QX5/*.DBT)
  list(APPEND old_tables ${shared_tables})
  # Settings files the programs wrote while making the tables (the SEPA
  # orders' running number among them) go with the tables, or a second
  # making would go on counting from the first; the demo's own settings
  # files come from its sources and stay.
  file(GLOB written_settings ${DEMO}/QX5/*.DBI ${DEMO}/QX5/FIRMA1/*.DBI)
  foreach(f ${written_settings})
    file(RELATIVE_PATH rel ${DEMO}/QX5 ${f})
    if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/QX5/${rel})
      list(APPEND old_tables ${f})
    endif()
  endforeach()
  if(old_tables)
    message(STATUS "Demo tables made again: their script, catalogue or generator sources changed")
    file(REMOVE ${old_tables})
  endif()
  # made again with the tables, before the bookings, from the new ones
  file(REMOVE_RECURSE ${DEMO}/OHNE_BUCHUNGEN)
endif()
execute_process(
  COMMAND ${DEMO}/QX5/qxeval "/TEMP=Q:\\QX5\\TEMP\\"
  WORKING_DIRECTORY ${DEMO}/QX5
  INPUT_FILE ${SCRIPT}
  OUTPUT_FILE ${DEMO}/make_tables.log
  ERROR_FILE ${DEMO}/make_tables.log
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${DEMO}/make_tables.log log)
  message(FATAL_ERROR "The demo tables could not be made:\n${log}")
endif()
# The second company's bookings, posted in an instance of that company
# (the script's last line posted the first company's); a second run adds
# nothing.
execute_process(
  COMMAND ${DEMO}/QX5/qxeval "/TEMP=Q:\\QX5\\TEMP\\" "/F=FIRMA2" "qxopen(\"QXOPEN.INI\", \"\")" "QxBuchungenDemoFirma2()"
  WORKING_DIRECTORY ${DEMO}/QX5
  OUTPUT_VARIABLE firma2_out ERROR_VARIABLE firma2_out
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT firma2_out MATCHES "\\.[tT]\\.[ \t\r\n]*$")
  message(WARNING "The second company's demo bookings were not posted:\n${firma2_out}")
endif()
# The other sites of the demo's branch exchange, each made once after the
# bookings as a copy of the company's tables and settings, then turned into
# its site by its own script run in an instance of it:
#   FILIALE1  the branch "001" with the head office "Z" as its counterpart,
#             an empty change journal and log, and its own name of the cash
#             account, which the head office's export puts right
#             (make_filiale.txt);
#   LAPTOP0   a laptop copy as it leaves the head office (its sets go by
#             diskette, A:\): no branch number
#             yet, its exchange folders named with the generic word LAPTOP0,
#             which the laptop switch SetLapTop replaces by the laptop's
#             number (make_laptop.txt; the laptops' settings in
#             QxFilSys.DBI).
foreach(site FILIALE1:make_filiale.txt:Filiale LAPTOP0:make_laptop.txt:Laptop)
  string(REPLACE ":" ";" parts "${site}")
  list(GET parts 0 ordner)
  list(GET parts 1 skript)
  list(GET parts 2 wort)
  if(NOT EXISTS ${DEMO}/QX5/${ordner}/QXSYSDAT.DBF)
    file(COPY ${DEMO}/QX5/FIRMA1/ DESTINATION ${DEMO}/QX5/${ordner})
    execute_process(
      COMMAND ${DEMO}/QX5/qxeval "/TEMP=Q:\\QX5\\TEMP\\" "/F=${ordner}"
      WORKING_DIRECTORY ${DEMO}/QX5
      INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/${skript}
      OUTPUT_VARIABLE site_out ERROR_VARIABLE site_out
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT site_out MATCHES "${wort} eingerichtet")
      file(REMOVE_RECURSE ${DEMO}/QX5/${ordner})
      message(FATAL_ERROR "The site ${ordner} of the demo could not be made:\n${site_out}")
    endif()
  endif()
  # the site's exchange definitions and mail settings are the head
  # office's, kept up to date
  foreach(ini QXFIL.INI QXEMAIL.INI QxFilSys.DBI)
    file(COPY_FILE ${DEMO}/QX5/FIRMA1/${ini} ${DEMO}/QX5/${ordner}/${ini} ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
file(WRITE ${stamp} "${sources}")
