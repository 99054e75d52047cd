# Compiler settings shared by every target.

# Tick counts depend on single-precision rounding: no contraction, no fast-math.
add_compile_options(-ffp-contract=off)

if(VELK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code; errors in the checked builds (VELK_WERROR), never in
# the build a user runs to play, where a newer compiler's new warning must not stop the game.
function(velk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${VELK_WERROR}>:-Werror>
                                             -Wno-missing-field-initializers)
endfunction()

# The game keeps its texts as CP932 bytes: literals are converted at compile time.
function(velk_game_charset target)
  target_compile_options(${target} PRIVATE -fexec-charset=CP932)
endfunction()
