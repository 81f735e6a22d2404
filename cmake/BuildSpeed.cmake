# What makes a clean build cheap: precompiled headers for what nearly every
# file includes, unity (jumbo) batches, and mold as the linker.
#
# CI's presets (asan, and the fuzz build) turn MARLWICK_UNITY and MARLWICK_PCH
# on. The developer presets leave them off: a unity batch changes whenever a
# file joins or leaves it, and a precompiled header whenever an engine header
# does, so neither would come out of the shared ccache for another worktree,
# and touching one file would rebuild its whole batch.
#
# A unity batch compiles several .cpp files as one, so file-local names
# (anonymous namespaces, static functions, `using` at file scope, macros) must
# not collide across files of the same target. Give such names a prefix of
# the file's own (or move a shared helper into a header). A file that cannot
# join a batch is left out with
#   set_source_files_properties(path/File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in its target's CMakeLists.txt; a file with per-source compile definitions is
# left out by CMake itself.
option(MARLWICK_UNITY "Compile each target's sources in unity batches" OFF)
option(MARLWICK_PCH "Precompile the headers nearly every file includes" OFF)
set(MARLWICK_UNITY_BATCH 32 CACHE STRING "Most source files per unity batch (batches hold half that to this many)")
# The game library and the test suites compile without optimisation even under
# the sanitizers, where what a batch saves (headers parsed once) outweighs its
# cost, so they may take larger batches than the engine, which is optimised
# (64 rather than 32 took a clean sanitizer build from 2,283 to 2,016
# processor seconds; the engine at 64 was dearer).
set(MARLWICK_UNITY_BATCH_UNOPTIMISED ${MARLWICK_UNITY_BATCH} CACHE STRING
  "Most source files per unity batch of the game library and the test suites")

# The compiler cache: the file-by-file builds (MARLWICK_UNITY off) go through
# ccache when it is there, with paths taken relative to the checkout, so that
# another worktree of it compiles the same file from the cache.
find_program(MARLWICK_CCACHE ccache)
if(MARLWICK_CCACHE AND NOT MARLWICK_UNITY)
  set(marlwick_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1 ${MARLWICK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${marlwick_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${marlwick_launcher})
endif()

# The linker: mold when it is there (tools/setup.sh installs it).
find_program(MARLWICK_MOLD mold)
if(MARLWICK_MOLD)
  add_link_options(-fuse-ld=mold)
  # A debug build keeps full debug information, which makes each suite's
  # executable a quarter of a gigabyte: its debug sections are compressed as
  # it is linked (half the size; debuggers and symbolizers read them so).
  add_link_options($<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)
endif()

# Static libraries are thin archives: they name their objects instead of
# holding a second copy of them (the game library's is most of a gigabyte in
# a debug build).
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# marlwick_build_speed(<target> [BATCH <most files>] [headers...]): unity
# batches for <target> (of at most MARLWICK_UNITY_BATCH files unless BATCH
# says), and the given headers precompiled for it.
#
# A file's batch is picked by a hash of its path, among a power of two of
# batches (about MARLWICK_UNITY_BATCH files each). A new file therefore never
# moves the others: two files that share a batch today share it until the
# target doubles, and then each batch only splits in two. A name clash can only
# come with a new file, and shows in the batch it joins.
function(marlwick_build_speed target)
  cmake_parse_arguments(PARSE_ARGV 1 speed "" "BATCH" "")
  set(most ${MARLWICK_UNITY_BATCH})
  if(speed_BATCH)
    set(most ${speed_BATCH})
  endif()
  if(MARLWICK_UNITY)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    set(batches 1)
    while(batches LESS count AND batches LESS_EQUAL 1024)
      math(EXPR files_per_batch "${count} / ${batches}")
      if(files_per_batch LESS_EQUAL most)
        break()
      endif()
      math(EXPR batches "${batches} * 2")
    endwhile()
    foreach(source ${sources})
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
      string(MD5 hash "${relative}")
      string(SUBSTRING "${hash}" 0 6 hash)
      math(EXPR batch "0x${hash} % ${batches}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${target}_${batch}")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # gcc takes every file but the batch's own for a header, and warns of a
    # test fixture in an anonymous namespace as if it were in one.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(MARLWICK_PCH AND speed_UNPARSED_ARGUMENTS)
    target_precompile_headers(${target} PRIVATE ${speed_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# The standard library headers most of our files include.
set(MARLWICK_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <set> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>)

# The game's headers most of its files and its suites include: a second
# precompiled layer for the game library and the game's suites.
set(MARLWICK_PCH_GAME)
foreach(header
    Data/DefinitionsManager.h Data/EntityDefinition.h Data/VillageDefinition.h
    Events/ORVEventData.h Events/ORVEventDispatcher.h Profile/Profile.h
    Localisation/LocalisationManager.h Audio/AudioManager.h Save/CloudSaveManager.h
    Scenes/MWScene.h UI/MWButton.h UI/MWScale9Node.h)
  list(APPEND MARLWICK_PCH_GAME ${PROJECT_SOURCE_DIR}/Code/Game/${header})
endforeach()
