begin_sprite
begin_color
  s.tYf*1 1
end
 s.tif panorama
