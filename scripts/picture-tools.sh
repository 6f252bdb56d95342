# Shared by the scripts that make pictures of the project (gallery.sh,
# make-icon.sh); sourced, from the project's root.

# RENDER := $1 if given, else velmora-render built with the preset "app".
velmora_render_tool() {
  RENDER="${1:-}"
  if [ -z "$RENDER" ]; then
    bash scripts/install-deps.sh run
    cmake --preset app
    cmake --build --preset app --target velmora-render
    RENDER=build/app/tools/velmora-render/velmora-render
  fi
}

# Installs Debian's imagemagick (and the packages named) with apt-get,
# through sudo when not root.
install_imagemagick() {
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends imagemagick "$@"
}
