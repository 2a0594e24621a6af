# The level of `layer` in the layer order `layers` ("platform;settings;...;shell|unattended", lowest
# first, layers joined by "|" on one level): 0 for the lowest, -1 when it is no layer.
function(tarnwell_layer_rank layers layer out)
  set(rank 0)
  foreach(level IN LISTS layers)
    string(REPLACE "|" ";" names "${level}")
    if(layer IN_LIST names)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()
