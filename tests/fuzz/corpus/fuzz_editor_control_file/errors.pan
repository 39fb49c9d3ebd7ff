begin_color
 s.tif 60
 s.tif panorama
end
end
begin_link
