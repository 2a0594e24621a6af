# The layers of src/, lowest first; each may use only the layers below it. Layers joined by "|"
# stand side by side on one level, and neither may use the other: the window's shell and the
# unattended logger. Stated once here and used by the libraries (tarnwell_library refuses an
# upward or sideways DEPS) and by the include check (cmake/CheckLayering.cmake).
set(TARNWELL_LAYERS platform settings device modes spectrum monitoring reports "shell|unattended")
# The layer folders, lowest first.
string(REPLACE "|" ";" TARNWELL_LAYER_FOLDERS "${TARNWELL_LAYERS}")

include(${CMAKE_CURRENT_LIST_DIR}/LayerRank.cmake)

# Gives `target` an include root of its own in the build tree that holds one link, `name`, to
# `dir`, so that its headers are reached as "name/X.h" only by whoever links `target`. A shared
# root over all of src/ would let any file include any layer.
function(tarnwell_include_root target name dir scope)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# One static library per layer folder of src/; the folder's .cpp files (not its subfolders, unless
# listed) form the library. `DEPS` states which lower layers (and outside libraries) it may use.
function(tarnwell_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  tarnwell_layer_rank("${TARNWELL_LAYERS}" ${layer} own_rank)
  if(own_rank LESS 0)
    message(FATAL_ERROR "${layer} is not a layer of TARNWELL_LAYERS")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^tarnwell_(.+)$")
      tarnwell_layer_rank("${TARNWELL_LAYERS}" ${CMAKE_MATCH_1} dep_rank)
      if(dep_rank GREATER_EQUAL own_rank)
        message(FATAL_ERROR "${name} may not link ${dep}: layers are ${TARNWELL_LAYERS}, lowest first")
      endif()
    endif()
  endforeach()

  set(dirs ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_DIRS})
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp OFF)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp ON)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    # A few files to a compile: most of a file's compile time goes to the headers and templates it
    # shares with its neighbours.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    tarnwell_include_root(${name} ${layer} ${CMAKE_CURRENT_SOURCE_DIR} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A layer without code yet still takes part in the dependency chain.
    add_library(${name} INTERFACE ${sources})
    tarnwell_include_root(${name} ${layer} ${CMAKE_CURRENT_SOURCE_DIR} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A folder of src/ that holds modes: its library, as tarnwell_library makes it, standing on the
# modes' kit (tarnwell_modes), and registered so that the report windows and the shell, which
# list every mode, link it without naming it. A new mode folder is this one call in its own
# CMakeLists.txt, plus its place in TARNWELL_LAYERS.
function(tarnwell_mode name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  tarnwell_library(${name} DIRS ${ARG_DIRS} DEPS tarnwell_modes ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TARNWELL_MODE_LIBRARIES ${name})
endfunction()

# The libraries of the mode folders, in layer order, into `out`. Read by the layers above every
# mode; the mode folders must have been added before.
function(tarnwell_mode_libraries out)
  get_property(libraries GLOBAL PROPERTY TARNWELL_MODE_LIBRARIES)
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# One GoogleTest binary per test folder, made of every *.cpp in it.
function(tarnwell_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tarnwell_test_support GTest::gtest GTest::gmock)
  # A few files to a compile, as for the libraries; a test file compiled so warns of its
  # anonymous-namespace fixtures, harmlessly.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # A test's own code is compiled unoptimised in every build type: what it checks runs in the
  # libraries, built as the build type says, and optimising the tests would double a Release build.
  target_compile_options(${name} PRIVATE -O0)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TARNWELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS ${name})
endfunction()
