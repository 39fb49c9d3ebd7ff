begin_color
  s.tif 90
  s.tif 90
  s.tif 90
  s.tif 90
  c.tif top
  c.tif bottom
end
begin_depth
  l.tif 90
  l.tif 90
  l.tif 90
  l.tif 90
end
begin_link
  l.tif 90
  l.tif 90
  l.tif 90
  l.tif 90
  l.tif top
end
