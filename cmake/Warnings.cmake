# Warnings every target of ours is built with. Third-party headers come in as
# system includes and stay quiet.
function(marlwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
                                           -Wno-unused-parameter)
endfunction()
