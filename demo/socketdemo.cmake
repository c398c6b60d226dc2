# The demo's socket server folder QX5__SOCKETDEMO beside the program folder
# (DST): the monitor's start of the socket server DEMO copies the program
# into it and starts the copy there.  The copy looks for its forms beside
# itself, so the folder gets the program folder's forms, as an update of a
# server folder brings them, and UserUPD.DBI names the program file the
# copy is made from (an expression: the program drive and folder of the
# instance that starts the server).
#   cmake -DDST=<build>/demo/QX5 -P socketdemo.cmake
get_filename_component(parent ${DST} DIRECTORY)
set(dir ${parent}/QX5__SOCKETDEMO)
file(MAKE_DIRECTORY ${dir})
file(GLOB masks ${DST}/*.MSK ${DST}/*.msk)
foreach(m ${masks})
  get_filename_component(name ${m} NAME)
  file(COPY_FILE ${m} ${dir}/${name} ONLY_IF_DIFFERENT)
endforeach()
set(dbi "[PARAMETER]\r\nEXE-NAME=cQXExeLaufwerk + cQXExeVerzeichniss + \"qxfwin\"\r\n")
set(old "")
if(EXISTS ${dir}/USERUPD.DBI)
  file(READ ${dir}/USERUPD.DBI old)
endif()
if(NOT old STREQUAL dbi)
  file(WRITE ${dir}/USERUPD.DBI "${dbi}")
endif()
