# Switches the demo company to a database server, or leaves it on its
# folder: when <build>/demo/SERVER.INI exists (written by scripts/server.sh),
# its PARAMETER keys (ADS-HOST, ADS-PORT, ADS-DATENBANK, ADS-BENUTZER,
# ADS-PASSDATEI) go into the company INI FIRMA1/QXFIRMA.INI, with ADS and
# ADS-RECHTE set to ON (ON given as OFF: the keys without switching, for
# the upload of the tables).
#   cmake -DDEMO=<build>/demo [-DON=OFF] -P server.cmake
set(ini ${DEMO}/QX5/FIRMA1/QXFIRMA.INI)
if(NOT EXISTS ${DEMO}/SERVER.INI OR NOT EXISTS ${ini})
  return()
endif()
if(NOT DEFINED ON)
  set(ON ON)
endif()
# (CMake reads the file's CR LF line ends as LF; they are put back.)
file(STRINGS ${DEMO}/SERVER.INI keys REGEX "^ADS-[A-Z]+=")
file(READ ${ini} text)
string(REPLACE "\r\n" "\n" text "${text}")
set(old "${text}")
set(lines "ADS=\"${ON}\"\nADS-RECHTE=\"${ON}\"\n")
foreach(k ${keys})
  string(REGEX MATCH "^[^=]+" name "${k}")
  string(REGEX REPLACE "\n${name}=[^\n]*" "" text "${text}")
  string(APPEND lines "${k}\n")
endforeach()
string(REGEX REPLACE "\nADS=[^\n]*" "" text "${text}")
string(REGEX REPLACE "\nADS-RECHTE=[^\n]*" "" text "${text}")
string(REPLACE "[PARAMETER]\n" "[PARAMETER]\n${lines}" text "${text}")
if(NOT old STREQUAL text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${ini} "${text}")
endif()
