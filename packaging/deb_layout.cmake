# Run by CPack before it packs the .deb: Debian keeps games in /usr/games, so the executable moves
# there from /usr/bin. It finds its content at ../share/sawline from either folder.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${usr}/bin/sawline")
    message(FATAL_ERROR "no ${usr}/bin/sawline to move to ${usr}/games")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/sawline" "${usr}/games/sawline")
file(GLOB left "${usr}/bin/*")
if(NOT left)
    file(REMOVE_RECURSE "${usr}/bin")
endif()
