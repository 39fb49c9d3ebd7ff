JpegDisplayBits=8 Jpeg8bNumColors=300
begin_color
  j.jpg panorama PaintLevel=2 ChromaKey=1 RedHigh=40
end
begin_depth
  l.tif panorama
end
