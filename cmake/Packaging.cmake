# Install rules for the data that goes with the executables (desktop entry, icons, manual
# pages) and the Debian package built from them with CPack. The executables install
# themselves from tools/ and app/.
include(GNUInstallDirs)

set(TOLVAN_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/res)

# Globbed with CONFIGURE_DEPENDS rather than tested with if(EXISTS): a desktop entry or icon
# that appears later re-runs the configuration on the next build instead of being left out
# of the install until someone remembers to reconfigure.
file(GLOB TOLVAN_DESKTOP_ENTRY CONFIGURE_DEPENDS ${TOLVAN_RES_DIR}/tolvan.desktop)
if(TOLVAN_DESKTOP_ENTRY)
  install(FILES ${TOLVAN_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

file(GLOB TOLVAN_ICONS CONFIGURE_DEPENDS ${TOLVAN_RES_DIR}/icons/tolvan-*.png)
foreach(icon IN LISTS TOLVAN_ICONS)
  get_filename_component(icon_name ${icon} NAME_WE)
  string(REGEX REPLACE "^tolvan-([0-9]+)$" "\\1" icon_size ${icon_name})
  if(icon_size MATCHES "^[0-9]+$")
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/apps
            RENAME tolvan.png)
  endif()
endforeach()

# Manual pages go in compressed, as Debian expects them; -n keeps the name and time stamp
# out of the archive so that two builds of the same page give the same bytes.
set(TOLVAN_MAN_PAGES tolvan.1 tolvanhex.1)
set(TOLVAN_MAN_OUTPUTS)
foreach(page IN LISTS TOLVAN_MAN_PAGES)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/man/${page})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${src} ${out}
    DEPENDS ${src}
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  list(APPEND TOLVAN_MAN_OUTPUTS ${out})
endforeach()
add_custom_target(tolvan_man_pages ALL DEPENDS ${TOLVAN_MAN_OUTPUTS})
install(FILES ${TOLVAN_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tolvan developers")
set(CPACK_PACKAGE_CONTACT "tolvan developers <tolvan@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Intel HEX firmware images")
set(CPACK_PACKAGE_DESCRIPTION
    "tolvan shows an Intel HEX file as a grid with one row per record: the record's
header (byte count, address, type), then its data bytes. Bytes are selected with the
mouse, overwritten nibble by nibble with the hexadecimal keys, filled with FF, copied
and pasted as hexadecimal text, printed, and saved back with fresh checksums while
every record keeps its byte count, address and type.

The interface is in Simplified Chinese. The package also holds tolvanhex, which reads,
dumps and rewrites Intel HEX files the way the editor does, without a window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
find_program(TOLVAN_DPKG dpkg)
if(TOLVAN_DPKG)
  execute_process(COMMAND ${TOLVAN_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# What the executables load without linking to it: Qt's platform plugins and the two font
# families the grid and the Chinese texts are drawn in. On Debian 12 the xcb plugin itself
# comes with libqt6gui6; qt6-qpa-plugins, which that package only recommends, holds the
# rest and is named so that an install without recommends gets the same set.
set(TOLVAN_RUNTIME_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-wqy-microhei")
find_program(TOLVAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOLVAN_DPKG_SHLIBDEPS)
  # dpkg-shlibdeps reads the linked libraries (Qt, the C++ runtime, X11) off the binaries
  # themselves, with the minimum versions they need.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${TOLVAN_RUNTIME_DEPENDS})
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6, libfontconfig1, libxcb1, libxcb-xkb1, ${TOLVAN_RUNTIME_DEPENDS}")
endif()

include(CPack)
