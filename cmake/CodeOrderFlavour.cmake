# The flavour of a build's start-up code order (app/order/FLAVOUR.order): which functions exist,
# and by which names, depends on the optimization. -O3 inlines dozens of the functions -O2
# keeps and makes other clones (.isra, .constprop, .part), and a distribution's hardening flags
# (stack protector, fortified functions) change inlining again, so each flavour has a list of
# its own. The flavour is the last -O level of FLAGS, the compiler's whole command-line flags
# for the build type (O0 when there is none, O1 for a bare -O), and "-hardened" when either of
# those hardening flags is on.
function(tolvan_code_order_flavour out flags)
  separate_arguments(args UNIX_COMMAND "${flags}")
  set(flavour O0)
  set(protected FALSE)
  set(fortified FALSE)
  # For each, the last flag counts, as for the compiler.
  foreach(arg IN LISTS args)
    if(arg MATCHES "^-O(.*)$")
      set(flavour "O${CMAKE_MATCH_1}")
      if(flavour STREQUAL "O")
        set(flavour O1)
      endif()
    elseif(arg MATCHES "^-fstack-protector(-strong|-all)?$")
      set(protected TRUE)
    elseif(arg MATCHES "^-f(no-stack-protector|stack-protector-explicit)$")
      set(protected FALSE)
    elseif(arg MATCHES "^-D_FORTIFY_SOURCE=[1-9]$")
      set(fortified TRUE)
    elseif(arg MATCHES "^-U_FORTIFY_SOURCE$")
      set(fortified FALSE)
    endif()
  endforeach()
  if(protected OR fortified)
    string(APPEND flavour "-hardened")
  endif()
  set(${out} ${flavour} PARENT_SCOPE)
endfunction()
