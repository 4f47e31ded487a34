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

# Who answers for the package, and where it lives. The project has no published domain or
# mailing list yet, so both sit under tolvan.invalid: the .invalid top-level domain is
# reserved never to resolve (RFC 6761), so neither a mail to the maintainer nor a software
# centre fetching the screenshot can reach a stranger who owns a guessed name. Set both
# when the project has a real home.
set(TOLVAN_MAINTAINER "tolvan developers <tolvan-devel@tolvan.invalid>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(TOLVAN_HOMEPAGE "https://tolvan.invalid/"
    CACHE STRING "The project's home page, ending in a slash; the repository's files lie under it")
# AppStream wants a reverse-DNS id; this is the project's own (reserved) domain reversed.
set(TOLVAN_APPSTREAM_ID invalid.tolvan.tolvan)

# Software centres read the AppStream metainfo; the screenshot is the one the end-to-end
# tests take (docs/screenshots/window.png), under the repository's path on the home page.
set(TOLVAN_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${TOLVAN_APPSTREAM_ID}.metainfo.xml)
configure_file(${TOLVAN_RES_DIR}/tolvan.metainfo.xml.in ${TOLVAN_METAINFO} @ONLY)
install(FILES ${TOLVAN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The licence in Debian's machine-readable form, and the changelog, gzipped like the
# manual pages so that two builds give the same bytes.
set(TOLVAN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tolvan)
set(TOLVAN_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${TOLVAN_CHANGELOG_GZ}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${TOLVAN_RES_DIR}/package/changelog
          ${TOLVAN_CHANGELOG_GZ}
  DEPENDS ${TOLVAN_RES_DIR}/package/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tolvan_changelog ALL DEPENDS ${TOLVAN_CHANGELOG_GZ})
install(FILES ${TOLVAN_RES_DIR}/package/copyright ${TOLVAN_CHANGELOG_GZ}
        DESTINATION ${TOLVAN_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tolvan developers")
set(CPACK_PACKAGE_CONTACT ${TOLVAN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Intel HEX firmware images")
# Lines of at most 79 characters: each gains a leading space in the control file, and
# Debian's tools hold the description to 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "tolvan shows an Intel HEX file as a grid with one row per record: the
record's header (byte count, address, type), then its data bytes. Bytes are
selected with the mouse, overwritten nibble by nibble with the hexadecimal
keys, filled with FF, copied and pasted as hexadecimal text, printed, and
saved back with fresh checksums while every record keeps its byte count,
address and type.

The interface is in Simplified Chinese. The package also holds tolvanhex,
which reads, dumps and rewrites Intel HEX files the way the editor does,
without a window.")
# CPack's own stripping keeps the .comment and .note sections; the programs are stripped
# as Debian's tools strip them, in the staging tree, just before it is packed.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/StripPackage.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TOLVAN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
find_program(TOLVAN_DPKG dpkg)
if(TOLVAN_DPKG)
  execute_process(COMMAND ${TOLVAN_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# What the executables load without linking to it: Qt's own Chinese translations (the file
# and print dialogs fall back to English without them) and the two font families the grid
# and the Chinese texts are drawn in. The xcb platform plugin comes with libqt6gui6 itself
# (qt6-qpa-plugins holds only the VNC and TUIO plugins); the Wayland one is a separate
# package, recommended, since the program runs on X11 without it.
set(TOLVAN_RUNTIME_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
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
