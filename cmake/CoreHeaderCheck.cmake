# The core library must build without any desktop toolkit or display-server headers, so that
# it can be tested headless and ported. Configuration fails if a core source includes one.
function(penwright_check_core_headers)
  set(forbidden_regex
      "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|Qt[A-Za-z]*/|X11/|glib|gio/|gobject/|atspi/|libsecret/|gtk/|tesseract/|security/pam)")
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" hits REGEX "${forbidden_regex}")
    if(hits)
      message(FATAL_ERROR "Core source ${file} includes a platform header: ${hits}")
    endif()
  endforeach()
endfunction()
