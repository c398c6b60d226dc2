# Copies the text sources of the demo installation (SRC) into the built
# installation (DST).  The sources are kept with LF line ends; the system's
# INI dialect ends lines with CR LF, so every file gets CR LF on the way.
# Bytes are copied as they are (the files are code page 1252); workbooks
# (.XLS, .XLSX) are copied unchanged.  A file is
# written only when its content changes.  The copy of the installation
# kept without bookings (OHNE_BUCHUNGEN beside DST, made with the tables)
# gets the same files, so that it never holds older definitions.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
set(targets ${DST})
get_filename_component(parent ${DST} DIRECTORY)
if(EXISTS ${parent}/OHNE_BUCHUNGEN/QX5)
  list(APPEND targets ${parent}/OHNE_BUCHUNGEN/QX5)
endif()
foreach(rel ${files})
  # workbooks are binary: copied byte for byte
  if(rel MATCHES "\\.(XLS|XLSX)$")
    foreach(dst ${targets})
      get_filename_component(dir ${dst}/${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(COPY_FILE ${SRC}/${rel} ${dst}/${rel} ONLY_IF_DIFFERENT)
    endforeach()
    continue()
  endif()
  file(READ ${SRC}/${rel} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  foreach(dst ${targets})
    set(out ${dst}/${rel})
    set(old "")
    if(EXISTS ${out})
      file(READ ${out} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${out} "${text}")
    endif()
  endforeach()
endforeach()
