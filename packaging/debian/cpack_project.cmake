# Read by cpack when it starts (CPACK_PROJECT_CONFIG_FILE), so that the package's Maintainer comes
# from the environment of `make deb`, as Debian's own tools take it: DEBFULLNAME and DEBEMAIL
# (DEBEMAIL may hold "Name <address>" alone; EMAIL stands in for it). Without them, the project's
# default in CPACK_PLIXA_DEFAULT_MAINTAINER.
set(name "$ENV{DEBFULLNAME}")
set(address "$ENV{DEBEMAIL}")
if(address STREQUAL "")
  set(address "$ENV{EMAIL}")
endif()
if(address MATCHES "^(.*[^ ]) *<([^>]+)>$")
  if(name STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(address "${CMAKE_MATCH_2}")
endif()
if(address STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PLIXA_DEFAULT_MAINTAINER}")
else()
  if(name STREQUAL "")
    set(name "PLIXA developers")
  endif()
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${name} <${address}>")
endif()
