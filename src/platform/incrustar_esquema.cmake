# Writes SALIDA, a C++ source holding the bytes of ENTRADA (data/schema.sql) as the array
# plataforma::kEsquemaSql, so that the program knows the schema it was built with.
file(READ "${ENTRADA}" contenido HEX)
string(LENGTH "${contenido}" largo)
math(EXPR bytes "${largo} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," contenido "${contenido}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" contenido "${contenido}")
file(WRITE "${SALIDA}.tmp"
  "// Made by incrustar_esquema.cmake from data/schema.sql: do not edit.\n"
  "#include <cstddef>\n"
  "namespace plataforma {\n"
  "extern const unsigned char kEsquemaSql[];\n"
  "extern const std::size_t kLongitudEsquemaSql;\n"
  "const unsigned char kEsquemaSql[] = {\n${contenido}0x00};\n"
  "const std::size_t kLongitudEsquemaSql = ${bytes};\n"
  "}  // namespace plataforma\n")
file(COPY_FILE "${SALIDA}.tmp" "${SALIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SALIDA}.tmp")
