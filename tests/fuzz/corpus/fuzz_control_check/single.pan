begin_color
   j.jpg  panorama
   c.tif  top/angle=20
end
begin_link
   l.tif  panorama
end
