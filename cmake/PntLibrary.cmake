# One static library per layer folder, made of every .cpp in it, linked only
# to the layers below it (services < forms < recipes < skins < mainwindow <
# app), so that a call the wrong way fails to link. tools/check-layers.sh
# (the "layers" test) names any #include that goes the wrong way.
#
#   pnt_library(<name> [LINKS <libraries below>] [EXCLUDE <file.cpp>...] [SOURCES <extra .cpp>...])
function(pnt_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(skip ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${skip})
  endforeach()
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC
    PNT_VERSION_MAJOR=${PNT_VERSION_MAJOR} PNT_VERSION_MINOR=${PNT_VERSION_MINOR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()
