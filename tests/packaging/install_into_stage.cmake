# Installs the build in BUILD_DIR into an empty folder STAGE.
file(REMOVE_RECURSE "${STAGE}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
    COMMAND_ERROR_IS_FATAL ANY)
