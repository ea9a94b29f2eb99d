# Installs the default login.conf, run by `cmake --install` with
# KORVEL_CONF_DESTINATION (absolute, or under the prefix) and
# KORVEL_CONF_SOURCE set.  A login.conf already in place holds the
# administrator's settings and is kept; it is then not in the install
# manifest either, so uninstalling leaves it too.
set(conf_dir "${KORVEL_CONF_DESTINATION}")
if(NOT IS_ABSOLUTE "${conf_dir}")
  set(conf_dir "${CMAKE_INSTALL_PREFIX}/${conf_dir}")
endif()
if(EXISTS "$ENV{DESTDIR}${conf_dir}/login.conf")
  message(STATUS "Keeping: $ENV{DESTDIR}${conf_dir}/login.conf (the settings in place)")
else()
  file(INSTALL DESTINATION "${conf_dir}" TYPE FILE FILES "${KORVEL_CONF_SOURCE}")
endif()
