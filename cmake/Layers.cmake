# One static library per source folder ("layer"), linking only downward.
#
#   crateon_layer(<folder> [DEPENDS <folder>...] [LIBS <target>...] SOURCES <file>...)
#
# makes the target crateon_<folder with "/" as "_"> from src/<folder>. Its own
# layers come after DEPENDS (folders, not targets), outside libraries after LIBS.
# Every layer is also recorded for the include check (cmake/CheckLayers.cmake),
# which fails the build when a file includes a header of a layer it does not
# depend on, directly or through the layers below it.

set_property(GLOBAL PROPERTY CRATEON_LAYERS "")

function(crateon_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} crateon_${name} PARENT_SCOPE)
endfunction()

function(crateon_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DEPENDS;LIBS;SOURCES")
  crateon_layer_target("${folder}" target)
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  foreach(dependency IN LISTS LAYER_DEPENDS)
    crateon_layer_target("${dependency}" dependency_target)
    target_link_libraries(${target} PUBLIC ${dependency_target})
  endforeach()
  target_link_libraries(${target} PUBLIC ${LAYER_LIBS})
  set_property(GLOBAL APPEND PROPERTY CRATEON_LAYERS "${folder}")
  set_property(GLOBAL PROPERTY CRATEON_LAYER_DEPENDS_${target} "${LAYER_DEPENDS}")
endfunction()

# Every folder a layer may include from: itself and everything below it.
function(crateon_layer_reach folder out)
  set(reach "${folder}")
  set(pending "${folder}")
  while(pending)
    list(POP_FRONT pending current)
    crateon_layer_target("${current}" current_target)
    get_property(below GLOBAL PROPERTY CRATEON_LAYER_DEPENDS_${current_target})
    foreach(dependency IN LISTS below)
      if(NOT dependency IN_LIST reach)
        list(APPEND reach "${dependency}")
        list(APPEND pending "${dependency}")
      endif()
    endforeach()
  endwhile()
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# Writes the table of reaches and adds the check to every build.
function(crateon_add_layer_check)
  get_property(layers GLOBAL PROPERTY CRATEON_LAYERS)
  set(table "set(CRATEON_LAYERS \"${layers}\")\n")
  foreach(folder IN LISTS layers)
    crateon_layer_reach("${folder}" reach)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    crateon_layer_target("${folder}" target)
    get_property(depends GLOBAL PROPERTY CRATEON_LAYER_DEPENDS_${target})
    string(APPEND table "set(CRATEON_REACH_${key} \"${reach}\")\n")
    string(APPEND table "set(CRATEON_DEPENDS_${key} \"${depends}\")\n")
  endforeach()
  set(table_file ${CMAKE_BINARY_DIR}/generated/Layers.table.cmake)
  file(WRITE ${table_file} "${table}")
  add_custom_target(crateon_layer_check ALL
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that every include points down the layers"
    VERBATIM)
endfunction()
