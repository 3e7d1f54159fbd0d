# What `cmake --install` lays out for a host system, with GNU's folders: the commands on
# the PATH, the program folder the organizer and setup are installed from, launchers,
# icons, man pages, AppStream metadata and the shell completion. The Debian package is
# built from exactly this.
include(GNUInstallDirs)

# The organizer's files, setup and its shortcut library lie side by side, as in dist/:
# setup copies from its own folder, the organizer is copied from here into the machine.
# It is the package's own folder of internal programs and data, never one the linker
# searches, so it has no multiarch part (and libexec/ would make the data executable).
set(BOOTCUR_INSTALL_PROGRAM_DIR lib/bootcurator)
install(TARGETS bootcur setup hostpath RUNTIME DESTINATION ${BOOTCUR_INSTALL_PROGRAM_DIR})
install(TARGETS stkit432 LIBRARY DESTINATION ${BOOTCUR_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/bootcur.hlp ${CMAKE_SOURCE_DIR}/data/bootcur.cnt
  ${CMAKE_SOURCE_DIR}/data/file_id.diz DESTINATION ${BOOTCUR_INSTALL_PROGRAM_DIR})
install(TARGETS logotool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The commands find the program folder relative to themselves, so an installation moved
# to another prefix (or unpacked under DESTDIR) still works.
file(RELATIVE_PATH BOOTCUR_BIN_TO_PROGRAM_DIR /${CMAKE_INSTALL_BINDIR} /${BOOTCUR_INSTALL_PROGRAM_DIR})
set(BOOTCUR_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)
file(MAKE_DIRECTORY ${BOOTCUR_INSTALL_STAGE}/man)
foreach(command bootcurator bootcurator-setup)
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/${command}.in ${BOOTCUR_INSTALL_STAGE}/${command} @ONLY)
  install(PROGRAMS ${BOOTCUR_INSTALL_STAGE}/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/bootcurator.desktop
  ${CMAKE_SOURCE_DIR}/data/desktop/bootcurator-setup.desktop
  ${CMAKE_SOURCE_DIR}/data/desktop/bootcurator-logotool.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/io.github.bootcurator.Bootcurator.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/logotool.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME logotool)

# The theme's icon, drawn by our icon generator at every size the menus ask for.
set(BOOTCUR_ICON_SIZES 16 32 48 64 256)
set(hicolor ${BOOTCUR_INSTALL_STAGE}/hicolor)
set(icon_files)
foreach(size IN LISTS BOOTCUR_ICON_SIZES)
  list(APPEND icon_files ${hicolor}/${size}x${size}/apps/bootcurator.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icon --hicolor ${hicolor} ${BOOTCUR_ICON_SIZES}
  DEPENDS make_icon VERBATIM)
add_custom_target(hicolor_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${hicolor} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The man pages are written in scdoc and made at build time.
find_program(BOOTCUR_SCDOC scdoc)
if(BOOTCUR_SCDOC)
  set(man_pages)
  foreach(page bootcurator.1 logotool.1)
    set(source ${CMAKE_SOURCE_DIR}/data/man/${page}.scd)
    set(output ${BOOTCUR_INSTALL_STAGE}/man/${page})
    add_custom_command(OUTPUT ${output}
      COMMAND sh -c "\"$1\" < \"$2\" > \"$3.new\" && mv \"$3.new\" \"$3\"" sh ${BOOTCUR_SCDOC} ${source} ${output}
      DEPENDS ${source} VERBATIM)
    list(APPEND man_pages ${output})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} ${CMAKE_SOURCE_DIR}/data/man/bootcurator-setup.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc is missing: no man pages (bash tools/test installs it)")
endif()
