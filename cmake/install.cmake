# What `cmake --install` puts in place, and a packager's build without tests.
#
#   <libdir>/qx/            the programs and their libraries in one folder,
#                           as in the demo's program directory: each program
#                           finds its libraries beside itself ($ORIGIN) and
#                           loads the ones it needs by name from there; the
#                           office bridge QXUNO.PY beside them
#   <bindir>/qxfwin, qxeval links to the two programs a clerk starts
#   <bindir>/qxdemo         copies the demo installation into a folder of
#                           the user's and makes its tables (a start without
#                           an installation names it)
#   <datadir>/qx/QX5/       the demo installation's templates (company and
#                           start INI, table catalogue, masks, forms, layouts),
#                           with the CR LF line ends the programs read, to
#                           copy into an installation's program directory;
#                           <datadir>/qx/make_tables.txt the demo's tables
#   <datadir>/applications/qxfwin.desktop
#   <mandir>/man1/          a short page per program, made from its --help
#
# With BUILD_TESTING off the test programs, test helpers and benchmarks that
# the folders declare are left out of the build (they are still declared,
# against stand-ins of the test libraries' names, top-level CMakeLists.txt).
include(GNUInstallDirs)
set(QX_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/qx)

if(NOT BUILD_TESTING)
  qx_targets_below(${PROJECT_SOURCE_DIR} qx_all_targets)
  foreach(t ${qx_all_targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$" AND
       t MATCHES "(_tests|_testhelper|_probe|_probe_main|_faketime_utime|_bench|_fuzz)$")
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
endif()

set(QX_INSTALL_PROGRAMS qxfwin qxeval qfclient qfhtmsrv qfupdate)
set(QX_INSTALL_LIBRARIES qxfwinshell qxvykbasics qxvykmonitor qxvykmonitormail qxvykconnect qxvyklila15
    qxvyklila11 qxpdfqpdf qxpdfcairo qxpam qxzip qxxlsx qxeric qxfind)
if(TARGET qxguiqt)
  list(APPEND QX_INSTALL_LIBRARIES qxguiqt qxguiqtdruck)
endif()
install(TARGETS ${QX_INSTALL_PROGRAMS} ${QX_INSTALL_LIBRARIES}
        RUNTIME DESTINATION ${QX_INSTALL_PROGRAM_DIR}
        LIBRARY DESTINATION ${QX_INSTALL_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/basics/druck/dokumente/qxuno.py DESTINATION ${QX_INSTALL_PROGRAM_DIR}
        RENAME QXUNO.PY)
# The links in the folder of programs (relative, so a staged install moves whole).
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  foreach(p qxfwin qxeval)
    file(RELATIVE_PATH to \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
         \"\${CMAKE_INSTALL_PREFIX}/${QX_INSTALL_PROGRAM_DIR}/\${p}\")
    file(CREATE_LINK \"\${to}\" \"\${bindir}/\${p}\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/\${p} -> \${to}\")
  endforeach()")
# The templates, converted as the build's demo installation gets them.
install(CODE "
  set(SRC \"${PROJECT_SOURCE_DIR}/demo/QX5\")
  set(DST \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/qx/QX5\")
  message(STATUS \"Installing: \${DST}\")
  include(\"${PROJECT_SOURCE_DIR}/demo/install.cmake\")")
install(FILES ${PROJECT_SOURCE_DIR}/cmake/qxfwin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# qxdemo: the demo installation in a folder of the user's, for a start
# without one (the templates above, the script that makes their tables,
# the programs copied beside them).  It finds the templates and programs
# relative to its own folder, so a staged install works where it lands.
install(FILES ${PROJECT_SOURCE_DIR}/demo/make_tables.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/qx)
file(RELATIVE_PATH QX_DEMO_DATA_REL ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/qx)
file(RELATIVE_PATH QX_DEMO_PROGRAMS_REL ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/qx)
set(DATA_REL ${QX_DEMO_DATA_REL})
set(PROGRAMS_REL ${QX_DEMO_PROGRAMS_REL})
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/cmake/qxdemo.sh.in ${CMAKE_BINARY_DIR}/qxdemo @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${CMAKE_BINARY_DIR}/qxdemo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages: each program's --help and --version text (which it
# answers before anything else, without a screen) as a page of section 1.
set(qx_pages)
foreach(p ${QX_INSTALL_PROGRAMS})
  set(page ${CMAKE_BINARY_DIR}/man/${p}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${p}> -DNAME=${p} -DVERSION=${PROJECT_VERSION}
            -DOUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${p} ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMENT "Manual page ${p}.1" VERBATIM)
  list(APPEND qx_pages ${page})
endforeach()
set(page ${CMAKE_BINARY_DIR}/man/qxdemo.1)
add_custom_command(OUTPUT ${page}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${CMAKE_BINARY_DIR}/qxdemo -DNAME=qxdemo -DVERSION=${PROJECT_VERSION}
          -DOUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/qxdemo.sh.in ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
  COMMENT "Manual page qxdemo.1" VERBATIM)
list(APPEND qx_pages ${page})
add_custom_target(qx_manpages ALL DEPENDS ${qx_pages})
install(FILES ${qx_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
