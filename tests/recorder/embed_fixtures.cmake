# Writes OUT: a C++ file that defines, for each file in FILES, a
# std::string_view named after it (non-alphanumerics become "_") holding its
# exact bytes. The tests then read no files, which also holds under wine.
set(body "#include <string_view>\n\nnamespace ravelo::fixtures {\n")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME_WE)
  string(MAKE_C_IDENTIFIER ${name} name)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "namespace { constexpr char ${name}_bytes[] = {${bytes} 0}; }\n"
         "extern const std::string_view ${name}{${name}_bytes, ${length}};\n")
endforeach()
string(APPEND body "}  // namespace ravelo::fixtures\n")
file(WRITE ${OUT} "${body}")
