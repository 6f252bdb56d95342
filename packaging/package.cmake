# The Debian package: velmora_<version>_amd64.deb, its dependencies worked
# out from the shared libraries the programs use. scripts/package.sh builds
# it reproducibly (SOURCE_DATE_EPOCH, the build folder mapped out of the
# binaries, the umask); packaging/README.md says how that is checked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "parametric surface plotter with a live 3-D view")
set(CPACK_PACKAGE_DESCRIPTION "Velmora draws one parametric surface x(r, s), y(r, s), z(r, s), typed
as formulas, as a flat-shaded picture in central perspective, painted far
to near with optional per-pixel noise. The picture turns with the mouse,
and surfaces are kept as small scene files; a gallery of classic surfaces
comes with it.

velmora-render draws the same pictures without a window, as PNG or as an
animated WebP turntable.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders are made by the install step under the caller's umask; in the
# package they are 0755 whatever it was.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_VELMORA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip-notes.cmake)
include(CPack)
