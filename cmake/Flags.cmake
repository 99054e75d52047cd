# Compiler settings shared by every target.

# Tick counts depend on single-precision rounding: no contraction, no fast-math.
add_compile_options(-ffp-contract=off)

if(VELK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors for the project's own code.
function(velk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
endfunction()

# The game keeps its texts as CP932 bytes: literals are converted at compile time.
function(velk_game_charset target)
  target_compile_options(${target} PRIVATE -fexec-charset=CP932)
endfunction()
