# Sourced by the checks: the options norvel-host's --help lists, one a line ("-h", "--help",
# "--cty" ...), read from the lines of its option list ("  -h, --help  ...", "  --cty FILE  ...").
help_options() {
  "$1" --help | sed -n 's/^  \(-[a-zA-Z], \)\{0,1\}\(--[a-z][a-z-]*\).*/\1\2/p' | sed 's/, /\n/'
}
