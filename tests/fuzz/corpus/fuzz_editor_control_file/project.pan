#v1.0
link_value 1 sky.pan ding.wav
link_value 2 @SPRITE ID=g dAzim=10

begin_sprite
  begin_color
    g.gif  2*1  3 Azim=40 Elev=10 Rate=5
    p.tif  1*2*1  1 Size=2
  end
  begin_link
    l.tif 1 2
  end
end

begin_background
maximum_angle 120
  begin_link
    l.tif 60
    l.tif 60
  end
begin_color
   s.tif 60
   p.tif 60
   c.tif top/angle=20
   c.tif bottom
end
end
