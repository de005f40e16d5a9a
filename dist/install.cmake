# Installation and the Debian package.
#   bin/taveno3                          starter (dist/taveno3.sh)
#   lib/taveno3/                         the program, the speech module and
#                                        the central pupils program
#   share/taveno3/demotaveno3[_cdbqov]   the demonstration installation with
#                                        the version file and the manual
#   share/applications, share/metainfo, share/icons/hicolor
# The demonstration installation is written at install time by the demo
# builder; the manual must have been built (target taveno_manual) first.
include(GNUInstallDirs)
# The program's own folder is lib/taveno3 on every system (the starter looks
# there), not the multiarch library folder.

# The version file the about box reads, written with the project's version.
function(taveno_write_version_file path version)
  string(LENGTH "${version}" n)
  set(reversed "")
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(SUBSTRING "${version}" ${i} 1 c)
      set(reversed "${c}${reversed}")
    endforeach()
  endif()
  string(HEX "${reversed}" code)
  string(SHA256 sum "${version}")
  string(SUBSTRING "${sum}" 0 16 check)
  file(WRITE "${path}" "[versie]\r\ncode=${code}\r\ncontrole=${check}\r\n")
endfunction()
taveno_write_version_file(${CMAKE_BINARY_DIR}/bin/updates.cfg "${PROJECT_VERSION}")

install(TARGETS taveno3 RUNTIME DESTINATION lib/taveno3)
install(TARGETS snrtts LIBRARY DESTINATION lib/taveno3)
if(TARGET cdbqov)
  install(TARGETS cdbqov RUNTIME DESTINATION lib/taveno3)
endif()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/dist/taveno3.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME taveno3)

install(FILES ${CMAKE_SOURCE_DIR}/dist/nl.kwintor.Taveno3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/nl.kwintor.Taveno3.metainfo.xml
               ${CMAKE_BINARY_DIR}/dist/nl.kwintor.Taveno3.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/nl.kwintor.Taveno3.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/nl.kwintor.Taveno3.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/taveno3-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME nl.kwintor.Taveno3.png)
endforeach()

set(TAVENO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/taveno3)
install(CODE "
  set(share \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVENO_SHARE_DIR}\")
  if(NOT EXISTS \"${TAVENO_MANUAL_DIR}/gemaakt\")
    message(FATAL_ERROR \"De handleiding is nog niet gemaakt: bouw eerst het doel taveno_manual.\")
  endif()
  file(REMOVE_RECURSE \"\${share}/demotaveno3\" \"\${share}/demotaveno3_cdbqov\")
  execute_process(COMMAND bash \"${CMAKE_SOURCE_DIR}/demo/build-demo\" \"$<TARGET_FILE_DIR:taveno_makedemo>\" \"\${share}\"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"De demonstratie-installatie kan niet worden gemaakt.\")
  endif()
  file(COPY \"${CMAKE_BINARY_DIR}/bin/updates.cfg\" \"${TAVENO_MANUAL_DIR}/handleiding\"
            \"${TAVENO_MANUAL_DIR}/Handleiding Taveno 3.pdf\" DESTINATION \"\${share}/demotaveno3\")
")

# The Debian package: cpack -G DEB (target "package").
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taveno3)
set(CPACK_PACKAGE_VENDOR Kwintor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kwintor helpdesk <helpdesk@kwintor.nl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Writing program with language cards and a Dutch voice for primary schools")
set(CPACK_PACKAGE_DESCRIPTION "Pupils write texts by clicking the cells of language cards; a Dutch voice reads what they write.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "espeak-ng-data, hunspell-nl, libqt6sql6-sqlite, qt6-translations-l10n, fonts-comic-neue, fonts-liberation2, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
