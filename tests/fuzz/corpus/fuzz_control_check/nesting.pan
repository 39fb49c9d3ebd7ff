begin_sprite
begin_color
  s.tif 1 1
end
begin_color
end
end
end
begin_link
  s.tif panorama
