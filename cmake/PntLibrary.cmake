# One static library per subsystem folder, made of every .cpp in it. The
# subsystems call each other (the engine sets the main window's controls, the
# window's handlers call the engine), so each library links all of them and
# CMake repeats the group on the link line.
function(pnt_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC
    PNT_VERSION_MAJOR=${PNT_VERSION_MAJOR} PNT_VERSION_MINOR=${PNT_VERSION_MINOR})
endfunction()

function(pnt_link_all name)
  foreach(lib ${PNT_LIBS})
    if(NOT lib STREQUAL name)
      target_link_libraries(${name} PUBLIC ${lib})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${PNT_SYSTEM_LIBS})
endfunction()
