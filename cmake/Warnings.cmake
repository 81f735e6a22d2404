# Warnings every target of ours is built with. Third-party headers come in as
# system includes and stay quiet. Each compiler gets only the flags it knows
# (clang has no -Wshadow=local and would say so once per file).
function(marlwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wnon-virtual-dtor -Wno-unused-parameter
                                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
endfunction()
