#v1.0
#New control file
link_value 3 next.pan ding.wav
link_value 7 @SPRITE ID=g dAzim=10 Elev=5 Control=1
link_value 9 @EXTERNAL ls -l

begin_sprite
  begin_color
    g.gif  2  1 Azim=30 Elev=10 Rate=4 Size=0.5
    s.tif  1*2  0 ChromaKey=1 RedLow=0 RedHigh=20
  end
end

begin_background

maximum_angle 300

  begin_link
    l.tif 60
    l.tif 60
    l.tif 60
    l.tif 60
    l.tif 60
  end
begin_color
   s.tif 60
   s.tif 60
   s.tif 60
   s.tif 60
   s.tif 60
   c.tif top/angle=15
   c.tif bottom
end
end
