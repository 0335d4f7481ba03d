# The Windows installer, made by CPack with NSIS: a 64-bit installer into Program Files, a
# Start-menu entry with the eye icon (the program's own), an uninstaller, and Varnoke 1.00 in
# Windows' list of installed apps. Included from packaging/CMakeLists.txt.

set(CPACK_PACKAGE_INSTALL_DIRECTORY "Varnoke")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Varnoke")
set(CPACK_NSIS_PACKAGE_NAME "Varnoke ${VARNOKE_DISPLAY_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Varnoke")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer: it writes the 64-bit registry and runs where only 64-bit Windows programs
# can (Wine without its 32-bit half). The Start-menu folder is named without the version, and
# the installer carries the version in its file properties as the program does. NSIS quotes
# with '...' here: CPack does not pass double quotes through.
string(JOIN "\n  " CPACK_NSIS_DEFINES
    "Target amd64-unicode"
    "!define MUI_STARTMENUPAGE_DEFAULTFOLDER 'Varnoke'"
    "VIProductVersion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0"
    "VIAddVersionKey ProductName 'Varnoke'"
    "VIAddVersionKey ProductVersion '${VARNOKE_DISPLAY_VERSION}'"
    "VIAddVersionKey FileVersion '${VARNOKE_DISPLAY_VERSION}'"
    "VIAddVersionKey FileDescription 'Varnoke ${VARNOKE_DISPLAY_VERSION} Setup'"
    "VIAddVersionKey CompanyName '${VARNOKE_VENDOR}'"
    "VIAddVersionKey LegalCopyright '${VARNOKE_COPYRIGHT}'")

# The program lies at the top of the installation, not in bin/.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_PACKAGE_EXECUTABLES "${VARNOKE_EXECUTABLE}" "Varnoke")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${VARNOKE_EXECUTABLE}.exe")
set(CPACK_NSIS_MUI_ICON "${VARNOKE_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${VARNOKE_WINDOWS_ICON}")

set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT "${VARNOKE_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${VARNOKE_MAINTAINER}")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
