# Each subsystem directory is one static library of its *.cc files. Files ending in _win32.cc go
# into the Windows build only, files ending in _posix.cc into the native build only.
if(WIN32)
  set(ZELVAN_PLATFORM win32)
  set(ZELVAN_OTHER_PLATFORM posix)
else()
  set(ZELVAN_PLATFORM posix)
  set(ZELVAN_OTHER_PLATFORM win32)
endif()

function(zelvan_sources out dir suffix)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*${suffix})
  list(FILTER all EXCLUDE REGEX "_${ZELVAN_OTHER_PLATFORM}${suffix}$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# zelvan_library(name [SOURCES file...] [EXCLUDE file...] [LIBRARIES lib...]): the directory's
# files, or only those SOURCES names where one directory holds more than one library.
function(zelvan_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;EXCLUDE;LIBRARIES" ${ARGN})
  if(arg_SOURCES)
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    zelvan_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} .cc)
  endif()
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
endfunction()

# zelvan_unit_tests(name [SOURCES extra...] [LIBRARIES lib...]): every *_test.cc of the directory.
function(zelvan_unit_tests name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  zelvan_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} _test.cc)
  add_executable(${name} ${sources} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_support GTest::gmock)
  if(WIN32)
    # The disk's file providers, as the program has them; console subsystem so that the test output
    # reaches the terminal.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/disk_providers_main.cc)
    target_link_options(${name} PRIVATE -mconsole)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# zelvan_tool_programs(prefix marker): every PREFIX_NAME.cc of the directory is a program linking
# the libraries its first line names after the marker, as in "// fuzz-libraries: io frame".
# Sets ZELVAN_TOOL_PROGRAMS in the caller to the programs made.
function(zelvan_tool_programs prefix marker)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}_*.cc)
  set(made "")
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    file(STRINGS ${source} first_line LIMIT_COUNT 1)
    string(REGEX REPLACE "^// ${marker}:" "" libraries "${first_line}")
    separate_arguments(libraries)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${libraries})
    list(APPEND made ${name})
  endforeach()
  set(ZELVAN_TOOL_PROGRAMS ${made} PARENT_SCOPE)
endfunction()

# zelvan_add_resources(target): links the program's resources (dialogs, strings, icon, manifest,
# version) into a Windows program. The icons and the chooser's glyphs are drawn at build time into
# the build tree.
function(zelvan_add_resources target)
  set(res ${PROJECT_SOURCE_DIR}/src/res)
  set(drawn ${PROJECT_BINARY_DIR}/res)
  set(glyphs "")
  foreach(number 300 301 302 303 304 305)
    list(APPEND glyphs ${drawn}/glyph${number}.bmp)
  endforeach()
  if(NOT TARGET zelvan_icon)
    add_custom_command(OUTPUT ${drawn}/setup.ico ${drawn}/terminal.ico
      COMMAND ${CMAKE_COMMAND} -E make_directory ${drawn}
      COMMAND python3 ${res}/make_icon.py ${drawn}/setup.ico
      COMMAND python3 ${res}/make_icon.py ${drawn}/terminal.ico --terminal
      DEPENDS ${res}/make_icon.py)
    add_custom_command(OUTPUT ${glyphs}
      COMMAND python3 ${res}/make_glyphs.py ${drawn}
      DEPENDS ${res}/make_glyphs.py)
    add_custom_target(zelvan_icon DEPENDS ${drawn}/setup.ico ${drawn}/terminal.ico ${glyphs})
  endif()
  target_sources(${target} PRIVATE ${res}/setup.rc)
  set_source_files_properties(${res}/setup.rc TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
    "${res}/strings.def;${res}/setup.manifest;${res}/dialogs.rc;${PROJECT_SOURCE_DIR}/src/frame/version.h;${drawn}/setup.ico;${drawn}/terminal.ico;${glyphs}")
  target_include_directories(${target} PRIVATE ${drawn})
  add_dependencies(${target} zelvan_icon)
endfunction()
