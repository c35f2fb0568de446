# granulog_library(NAME [SOURCES...] [DEPS ...] [PRIVATE_DEPS ...])
# A static library with its own include root NAME/include beside its
# sources, so that a header of a library that NAME may not use cannot be
# included. Without SOURCES its sources are the folder's *.cpp files.
# Its sources compile as one unit (a unity build): the heavy headers (the
# command-line parser, JSON) are parsed and their templates instantiated once
# per library instead of once per file, which makes a first build about three
# times quicker. File-local names (an anonymous namespace) must therefore
# differ between the files of one library; a library whose files cannot keep
# them apart sets UNITY_BUILD OFF.
function(granulog_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # A class of one file with a member of a file-local type is sound; GCC
  # takes the included file for a header and warns.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# granulog_test(NAME [SLOW] SOURCES... DEPS ...): one GoogleTest binary.
# Its tests carry the CTest label "fast", or "slow" for the binaries that
# drive the whole program (a terminal, a killed run, the stand-in's
# timings): `make check` runs the fast ones, `make test` both.
function(granulog_test name)
  cmake_parse_arguments(ARG "SLOW" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(ARG_SLOW)
    set(label slow)
  else()
    set(label fast)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()
