# Makes the demo company's tables that do not exist yet: the demo's own
# program runs the command texts of make_tables.txt, which create every table
# of the catalogue from its FELD-CHECK structure and build its INDEX-nn files.
#   cmake -DDEMO=<build>/demo -DSCRIPT=<make_tables.txt> -P make_tables.cmake
set(ENV{QX_DRIVE_Q} ${DEMO})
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
