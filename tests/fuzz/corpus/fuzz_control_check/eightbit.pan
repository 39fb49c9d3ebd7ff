JpegDisplayBits=8
JpegPaletteSize=40
PaintLevel=2 ChromaKey=1 GreenHigh=30
begin_color
  p.tif 90
  p.tif 90
  p.tif side 40 50
  p.tif side=45 45
  c.tif top
end
begin_sprite
begin_color
  g.gif 2 2
  p.tif 2*2*1 3 VideoRewind=1
  marlovideo 6 2
end
begin_depth
  g.gif 2 2
end
end
