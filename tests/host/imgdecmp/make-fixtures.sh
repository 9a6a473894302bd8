#!/bin/sh
# Makes the image fixtures of the decompressor tests with ImageMagick. The 4 x 2 picture has
# the colours red, green, blue, white over black, yellow, cyan, magenta; the JPEG is the same
# picture with 16-pixel blocks, so that its compression keeps the colours close; the interlaced
# GIF has 4-pixel blocks, and the transparent one has white made transparent.
set -eu
cd "$(dirname "$0")/fixtures"
cat > colours.ppm <<'PPM'
P3
4 2
255
255 0 0  0 255 0  0 0 255  255 255 255
0 0 0  255 255 0  0 255 255  255 0 255
PPM
convert colours.ppm -strip colours.gif
convert colours.ppm -strip -type truecolor BMP3:colours24.bmp
convert colours.ppm -strip -colors 16 -depth 4 -type palette -compress none BMP3:colours4.bmp
convert colours.ppm -strip -scale 400% -interlace GIF colours-interlaced.gif
convert colours.ppm -strip -transparent white colours-transparent.gif
convert colours.ppm -strip -scale 1600% -quality 95 -sampling-factor 1x1 colours.jpg
convert -size 5x3 xc:black -fill white -draw 'point 0,0 point 4,2' -strip -monochrome BMP3:mono.bmp
rm colours.ppm
