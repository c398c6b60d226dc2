# What `cmake --install` puts in place, and a packager's build without tests.
#
#   <libdir>/qx/            the programs and their libraries in one folder,
#                           as in the demo's program directory: each program
#                           finds its libraries beside itself ($ORIGIN) and
#                           loads the ones it needs by name from there; the
#                           office bridge QXUNO.PY beside them
#   <bindir>/qxfwin, qxeval links to the two programs a clerk starts
#   <datadir>/qx/QX5/       the demo installation's templates (company and
#                           start INI, table catalogue, masks, forms, layouts),
#                           with the CR LF line ends the programs read, to
#                           copy into an installation's program directory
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
add_custom_target(qx_manpages ALL DEPENDS ${qx_pages})
install(FILES ${qx_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
