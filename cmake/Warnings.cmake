# Warnings every target of ours is built with. Third-party headers come in as
# system includes and stay quiet. Each compiler gets only the flags it knows
# (clang has no -Wshadow=local and would say so once per file); gcc's command
# line stays as it was, so the shared compiler cache still serves it.
function(marlwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                           -Wnon-virtual-dtor -Wno-unused-parameter
                                           # rapidjson's member iterators define == and != in a way
                                           # C++20's reversed operators find ambiguous; clang says so at
                                           # each of our comparisons, though the pick is the intended one
                                           $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>)
endfunction()
