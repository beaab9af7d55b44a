# Installation under CMAKE_INSTALL_PREFIX (cmake --install build --prefix P):
#   P/lib/bramoli/         the installation tree: EXE/ (bramoli, bramoli-batch, ZEPHOR.exe, corvaline,
#                          BRAMOLI.DFT),
#                          USERLIB/, Kalmos.ini, Documentation/
#   P/bin/bramoli, P/bin/bramoli-batch, P/bin/corvaline   links to the programs in EXE/
#   P/share/bramoli/examples/        the demo deck and form document with their data
#   P/share/applications/bramoli.desktop, P/share/icons/hicolor/scalable/apps/bramoli.svg,
#   P/share/mime/packages/bramoli.xml   the desktop entry, its icon and the document types it opens
# The program finds its folder through its real path, so the links in bin/ start it in the normal mode
# with the installed defaults file, whose engine directory is the installed EXE/ folder.
include(GNUInstallDirs)
set(BRAMOLI_INSTALL_TREE lib/bramoli)

if(NOT TARGET bramoli OR NOT TARGET bramoli-mkdft)
  return()
endif()
install(TARGETS bramoli RUNTIME DESTINATION ${BRAMOLI_INSTALL_TREE}/EXE)
if(TARGET zephor)
  install(TARGETS zephor RUNTIME DESTINATION ${BRAMOLI_INSTALL_TREE}/EXE)
endif()
if(TARGET bramoli-batch)
  install(TARGETS bramoli-batch RUNTIME DESTINATION ${BRAMOLI_INSTALL_TREE}/EXE)
endif()
if(TARGET corvaline)
  install(TARGETS corvaline RUNTIME DESTINATION ${BRAMOLI_INSTALL_TREE}/EXE)
endif()
install(DIRECTORY DESTINATION ${BRAMOLI_INSTALL_TREE}/USERLIB)
install(FILES ${BRAMOLI_INSTALL_ROOT}/Kalmos.ini DESTINATION ${BRAMOLI_INSTALL_TREE})
install(DIRECTORY ${BRAMOLI_INSTALL_ROOT}/Documentation DESTINATION ${BRAMOLI_INSTALL_TREE} FILES_MATCHING
        PATTERN "*.pdf")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bramoli/examples)

# The defaults file names the installed EXE/ folder (without DESTDIR, which only stages the files).
install(CODE "
  set(exe_dir \"\${CMAKE_INSTALL_PREFIX}/${BRAMOLI_INSTALL_TREE}/EXE\")
  message(STATUS \"Writing: \$ENV{DESTDIR}\${exe_dir}/BRAMOLI.DFT\")
  execute_process(COMMAND \"$<TARGET_FILE:bramoli-mkdft>\" \"\$ENV{DESTDIR}\${exe_dir}/BRAMOLI.DFT\" \"\${exe_dir}\"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"Writing the defaults file failed\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  foreach(program bramoli bramoli-batch corvaline)
    if(EXISTS \"\$ENV{DESTDIR}\${exe_dir}/\${program}\")
      file(CREATE_LINK \"../${BRAMOLI_INSTALL_TREE}/EXE/\${program}\"
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" SYMBOLIC)
    endif()
  endforeach()
")

# The desktop entry names the installed program by its absolute path (cmake/InstallDesktopEntry.cmake).
install(CODE "
  set(BRAMOLI_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/app/desktop/bramoli.desktop.in\")
  set(BRAMOLI_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(BRAMOLI_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/bramoli.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/bramoli.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
