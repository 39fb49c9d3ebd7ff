begin_color
  s.tif 90
  s.tif 90
  s.tif 30
end
link_value 0 x
