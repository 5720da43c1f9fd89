# The server's files beside its program, in the install component "server",
# so that the game's package (the default component) and the server's
# (tools/make-deb) each take their own.
set(KESTRATE_SYSTEMD_UNITDIR "lib/systemd/system" CACHE STRING
    "Where the server's systemd unit goes, under the prefix unless absolute")
install(FILES ${PROJECT_SOURCE_DIR}/data/kestrate-server.8
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/server/kestrate-server.service
        DESTINATION ${KESTRATE_SYSTEMD_UNITDIR} COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/server/kestrate-server.default
        DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/default RENAME kestrate-server COMPONENT server)
# The browser build (tools/web-build.sh) without its templates, where the
# server looks for it beside its program (../share/kestrate/web); a tree
# without the build installs none.
install(CODE "
  if(EXISTS \"${PROJECT_SOURCE_DIR}/web/index.html\")
    file(INSTALL \"${PROJECT_SOURCE_DIR}/web/\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kestrate/web\"
         PATTERN page.html EXCLUDE PATTERN sw.in.js EXCLUDE)
  endif()" COMPONENT server)
