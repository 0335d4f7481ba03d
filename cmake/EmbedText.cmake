# cmake -DINPUT=file -DOUTPUT=file.inc -P EmbedText.cmake: writes INPUT as one C++ raw string
# literal, to be #included where the text is wanted.
file(READ "${INPUT}" content)
file(WRITE "${OUTPUT}.tmp" "R\"embedded_text(${content})embedded_text\"\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
