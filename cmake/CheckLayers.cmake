# Fails when a source file includes a header from a layer its own layer does not
# reach (see Layers.cmake), or a statement header of the database layer from
# outside it: SQL is prepared in src/db only.
# Run as: cmake -DTABLE=<table> -DSOURCE_DIR=<src> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include(${TABLE})

set(violations "")
foreach(folder IN LISTS CRATEON_LAYERS)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(reach "${CRATEON_REACH_${key}}")
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[^\"]+/[^\"/]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)/[^\"/]+\".*" "\\1" included_folder "${line}")
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      if(NOT included_folder IN_LIST reach)
        string(APPEND violations "  src/${shown}: ${line} (layer '${folder}' may include only: ${reach})\n")
      elseif(NOT folder STREQUAL "db" AND line MATCHES "\"db/(SqliteStatement|SqliteQuery)\\.h\"")
        string(APPEND violations "  src/${shown}: ${line} (statements are prepared in src/db only)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that point up or across the layers:\n${violations}")
endif()
