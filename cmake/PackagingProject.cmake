# Read by cpack before it installs the project into its staging folder.
# Debian wants a link from one top-level folder into another absolute; the
# installation's own link stays relative elsewhere, so it holds in a fake root.
set(ENV{ORLIX_ABSOLUTE_COMMAND_LINK} 1)
