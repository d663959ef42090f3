# Prints the picture PIL reads from an image file: its width and height on one line, then the
# red, green and blue bytes of every pixel in hex, top row first, each row left to right.
import sys

from PIL import Image

with Image.open(sys.argv[1]) as image:
    rgb = image.convert("RGB")
    print(rgb.width, rgb.height)
    print(rgb.tobytes().hex())
