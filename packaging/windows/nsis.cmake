# The Windows installer, made by CPack with NSIS from our own script (NSIS.template.in beside this
# file): a 64-bit installer into Program Files, in Chinese, with a Start-menu entry with the eye
# icon (the program's own), an uninstaller, and Varnoke 1.00 in Windows' list of installed apps.
# Included from packaging/CMakeLists.txt.

# CPack takes NSIS.template.in from its module path before its own.
set(CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}" ${CMAKE_MODULE_PATH})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Varnoke")
set(CPACK_NSIS_MUI_ICON "${VARNOKE_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${VARNOKE_WINDOWS_ICON}")
set(CPACK_NSIS_URL_INFO_ABOUT "${VARNOKE_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${VARNOKE_MAINTAINER}")

# What the script names besides CPack's own values; CPack hands on only CPACK_ variables.
set(CPACK_VARNOKE_APP_ID "${VARNOKE_APP_ID}")
set(CPACK_VARNOKE_VERSION_MAJOR "${VARNOKE_VERSION_MAJOR}")
set(CPACK_VARNOKE_VERSION_MINOR "${VARNOKE_VERSION_MINOR}")
set(CPACK_VARNOKE_PRODUCT_NAME_ZH "${VARNOKE_PRODUCT_NAME_ZH}")
set(CPACK_VARNOKE_VENDOR_ZH "${VARNOKE_VENDOR_ZH}")
set(CPACK_VARNOKE_COPYRIGHT_ZH "${VARNOKE_COPYRIGHT_ZH}")
set(CPACK_VARNOKE_HEADER_BITMAP "${VARNOKE_ASSETS_DIR}/installer-header.bmp")
set(CPACK_VARNOKE_SIDE_BITMAP "${VARNOKE_ASSETS_DIR}/installer-side.bmp")
