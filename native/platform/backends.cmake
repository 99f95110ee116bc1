# korvel_backend(<seam> <part>...): the target <seam> (what the rest of the build links) is made of the
# <part> targets, which their folders define: the seam's own code first, then the backend that fills it.
function(korvel_backend seam)
  add_library(${seam} INTERFACE)
  target_link_libraries(${seam} INTERFACE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KORVEL_BACKEND_PARTS ${ARGN})
endfunction()

# Once every folder is in: a part that no folder defines stops the configure, rather than the link.
function(korvel_check_backends)
  get_property(parts GLOBAL PROPERTY KORVEL_BACKEND_PARTS)
  foreach(part IN LISTS parts)
    if(NOT TARGET ${part})
      message(FATAL_ERROR "The platform file builds with ${part}, which no folder defines")
    endif()
  endforeach()
endfunction()
