# Writes a C++ source that holds the English table file as builtInEnglishTableJson().
#   cmake -DINPUT=<en.lproj/Localizable.json> -DOUTPUT=<file.cpp> -P EmbedStringTable.cmake
file(READ "${INPUT}" table)
string(FIND "${table}" ")zelvora_table\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter of the embedded table")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${INPUT}.\n"
  "#include \"PinUI/BuiltInEnglish.hpp\"\n\n"
  "namespace zelvora {\n\n"
  "std::string_view builtInEnglishTableJson() {\n"
  "  static constexpr std::string_view kTable = R\"zelvora_table(${table})zelvora_table\";\n"
  "  return kTable;\n"
  "}\n\n"
  "}  // namespace zelvora\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
