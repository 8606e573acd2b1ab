// The implementations of the stb libraries the browser build decodes with: the sheets' PNG pages
// (stb_image) and the sounds (stb_vorbis). Their headers come from Debian's libstb-dev through a
// folder of the build's own.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <stb_vorbis.h>
